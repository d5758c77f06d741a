import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {};
