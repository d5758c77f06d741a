import { Fragment } from 'react';
import { textDirection } from '@/i18n';

/**
 * A sentence the launcher's back end wrote (a failure, a step, a refusal), shown as it came.
 * It may be in the page's language or still in English, so each line reads in its own
 * direction: an English line in the right-to-left page keeps its full stop after its last word,
 * a Persian one holding a host name keeps it at its left end. The element around it keeps the
 * page's side, so the line still starts where the page's lines start.
 */
export function MachineText({ text }: { text: string }) {
  const lines = text.split('\n');
  return (
    <>
      {lines.map((line, index) => {
        const dir = textDirection(line);
        return (
          <Fragment key={index}>
            {index > 0 && <br />}
            {dir ? <bdi dir={dir}>{line}</bdi> : <span>{line}</span>}
          </Fragment>
        );
      })}
    </>
  );
}
