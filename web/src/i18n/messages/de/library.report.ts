import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

/** The problem report box of the Activity tab; its texts arrive with that box. */
export const libraryReport: TableShape<typeof english> = {};
