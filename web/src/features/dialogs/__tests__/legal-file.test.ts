import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { legal } from '@/i18n/messages/en/legal';
import { NOTICE_POINTS } from '../notice/legal-notice';

// LEGAL.md, installed beside the program, is the notice the first start shows: the same English
// words, its points in the dialog's order, its bold lead-ins as Markdown's.

const ROOT = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../../../..');
const file = readFileSync(path.join(ROOT, 'LEGAL.md'), 'utf8');
const markdown = (text: string) => text.replace(/<b>(.*?)<\/b>/g, '**$1**');

describe('LEGAL.md', () => {
  it('holds the notice as the dialog shows it, point by point in order', () => {
    const lines = file.split('\n');
    const { notice } = legal;
    expect(lines).toContain(`## ${notice.title}`);
    expect(lines).toContain(notice.intro);
    const points = lines.filter((line) => /^\d+\. /.test(line));
    expect(points).toEqual(NOTICE_POINTS.map((point, index) => `${index + 1}. ${markdown(notice.points[point])}`));
    expect(lines).toContain(notice.closing);
  });
});
