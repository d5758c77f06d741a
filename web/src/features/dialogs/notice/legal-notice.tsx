import { Languages } from 'lucide-react';
import type { ReactNode } from 'react';
import { LanguageSelect } from '@/components/language-select/language-select';
import { Button, DialogFrame } from '@/components/ui';
import { Trans, useLocale, useT } from '@/i18n';
import { closeWindow } from '@/lib/bridge';
import { useStore } from '@/lib/store';

export const NOTICE_POINTS = [
  'game',
  'responsibility',
  'code',
  'warranty',
  'affiliation',
  'licence',
  'takedowns',
  'data',
] as const;

const leadIn = (content: ReactNode) => <b className="font-semibold text-fg">{content}</b>;

/**
 * The legal notice: blocking until accepted (no way out but agreeing or quitting), and
 * readable again later from the about pane, then closable like any dialog.
 */
export function LegalNotice() {
  const t = useT();
  const locale = useLocale();
  const accepted = useStore((s) => s.snap?.notice_accepted !== false);
  const requested = useStore((s) => s.dialog?.kind === 'notice');
  const run = useStore((s) => s.run);
  const open = useStore((s) => s.open);
  const close = () => open(null);

  const footer = (
    <>
      <div className="me-auto flex items-center gap-2 text-fg-3">
        <Languages aria-hidden className="size-4" />
        <LanguageSelect className="min-w-36" />
      </div>
      {accepted ? (
        <Button variant="primary" onClick={close}>
          {t('common.close')}
        </Button>
      ) : (
        <>
          <Button variant="ghost" onClick={() => void closeWindow()}>
            {t('legal.notice.quit')}
          </Button>
          <Button
            variant="primary"
            className="h-auto min-h-9 py-2 whitespace-normal"
            onClick={() => void run({ type: 'accept_notice' })}
          >
            {t('legal.notice.agree')}
          </Button>
        </>
      )}
    </>
  );

  return (
    <DialogFrame
      open={!accepted || requested}
      onOpenChange={(next) => {
        if (!next && accepted) close();
      }}
      dismissable={accepted}
      title={t('legal.notice.title')}
      description={t('legal.notice.intro')}
      footer={footer}
      className="w-[min(600px,calc(100vw-48px))]"
    >
      <div data-selectable className="space-y-3 text-secondary text-fg-2 select-text" data-testid="legal-notice-body">
        <ol className="space-y-2.5">
          {NOTICE_POINTS.map((point, index) => (
            <li key={point} className="flex gap-3">
              <span className="w-4 shrink-0 text-end font-semibold text-fg-3 tabular-nums">{index + 1}</span>
              <p className="min-w-0 flex-1">
                <Trans k={`legal.notice.points.${point}`} tags={{ b: leadIn }} />
              </p>
            </li>
          ))}
        </ol>
        <p className="text-fg">{t('legal.notice.closing')}</p>
        {locale !== 'en' && <p className="text-caption text-fg-3">{t('legal.notice.translationNote')}</p>}
      </div>
    </DialogFrame>
  );
}
