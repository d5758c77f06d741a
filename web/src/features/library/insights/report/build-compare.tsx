import { useT } from '@/i18n';
import { FillNodes } from '../fill-nodes';
import { compareLines, pairReferences, type BuildPair } from './report-logic';
import { BuildRef, Ending } from './session-header';

/** The newest session against the last one on another build. */
export function BuildCompare({ pair }: { pair: BuildPair }) {
  const t = useT();
  const references = pairReferences(pair);
  const cell = (value: string | null) => value ?? t('bench.unit.unknown');
  return (
    <section data-testid="build-compare" className="flex flex-col gap-2 rounded-lg border border-line bg-fill-1 p-4">
      <h4 className="font-semibold text-body text-fg">{t('bench.report.compare.title')}</h4>
      <p className="text-secondary text-fg-2">
        <FillNodes
          k="bench.report.compare.intro"
          nodes={{ previous: <BuildRef>{references.previous}</BuildRef>, current: <BuildRef>{references.current}</BuildRef> }}
        />
      </p>
      <table className="w-full text-secondary">
        <thead>
          <tr className="text-start text-caption text-fg-3">
            <th scope="col" className="py-1 text-start font-medium">
              {t('bench.report.compare.metric')}
            </th>
            <th scope="col" className="py-1 text-end font-medium">
              {t('bench.report.compare.before')}
            </th>
            <th scope="col" className="py-1 text-end font-medium">
              {t('bench.report.compare.after')}
            </th>
          </tr>
        </thead>
        <tbody className="divide-y divide-line">
          {compareLines(pair).map((line) => (
            <tr key={line.key}>
              <th scope="row" className="py-1.5 text-start font-normal text-fg-2">
                {t(line.key)}
              </th>
              <td className="py-1.5 text-end text-fg">
                {line.ending ? <Ending exit={line.ending.before} /> : cell(line.before)}
              </td>
              <td className="py-1.5 text-end font-medium text-fg">
                {line.ending ? <Ending exit={line.ending.after} /> : cell(line.after)}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}
