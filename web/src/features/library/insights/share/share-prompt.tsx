import { useEffect, useRef } from 'react';
import { toast } from '@/lib/toast';
import { t } from '@/i18n';
import { useStore } from '@/lib/store';
import { sessionsToPrompt } from './prompt-logic';
import { shareDialog } from './share-store';

/** How long the offer to share stays on screen. */
const PROMPT_MS = 20_000;

/** Offers to share a long enough new session, once per session. Draws nothing itself. */
export function SharePrompt() {
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  const known = useRef<Set<string> | null>(null);

  useEffect(() => {
    const result = sessionsToPrompt(known.current, snap, screenshot);
    known.current = result.known;
    for (const target of result.prompts) {
      toast(t('bench.prompt.title'), {
        description: t('bench.prompt.body', { name: target.name }),
        duration: PROMPT_MS,
        action: { label: t('bench.prompt.share'), onClick: () => shareDialog.getState().open({ repo: target.repo, at: target.at }) },
        cancel: {
          label: t('bench.prompt.never'),
          onClick: () => void run({ type: 'set_never_ask_share', value: true }, t('bench.prompt.neverDone')),
        },
      });
    }
  }, [snap, screenshot, run]);

  return null;
}
