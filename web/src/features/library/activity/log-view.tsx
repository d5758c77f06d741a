import { memo, useEffect, useLayoutEffect, useMemo, useRef } from 'react';
import { isRtlLocale, useLocale, useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { type HeldLog, logBlocks } from './log-reader';

/** Within this many pixels of the bottom the box keeps following the end of the log. */
const FOLLOW_SLACK_PX = 24;

// One text element per block: a block whose text is unchanged is not drawn again. Each line
// reads in its own direction (a translated step line in Persian among English program output),
// all of them starting at the box's left edge.
const Block = memo(function Block({ text }: { text: string }) {
  return <div className="text-left [unicode-bidi:plaintext]">{text}</div>;
});

/** The log box: fixed-width text in 200-line blocks, following the end while the player is at it. */
export function LogView({ held }: { held: HeldLog }) {
  const t = useT();
  const rtl = isRtlLocale(useLocale());
  const box = useRef<HTMLDivElement>(null);
  const following = useRef(true);
  const blocks = useMemo(() => logBlocks(held), [held]);

  useLayoutEffect(() => {
    const element = box.current;
    if (element && following.current) element.scrollTop = element.scrollHeight;
  }, [blocks]);

  // View log hands the focus here, whether the box was already shown or comes with the tab. The
  // details panel scrolls itself into view as the focus enters it.
  const focusAsked = useStore((s) => s.focusLog);
  useEffect(() => {
    if (!focusAsked || !box.current) return;
    box.current.focus({ preventScroll: true });
    useStore.getState().logFocused();
  }, [focusAsked]);

  const onScroll = () => {
    const element = box.current;
    if (element) following.current = element.scrollHeight - element.scrollTop - element.clientHeight <= FOLLOW_SLACK_PX;
  };

  return (
    <div
      ref={box}
      role="log"
      aria-label={t('library.activity.logLabel')}
      tabIndex={0}
      onScroll={onScroll}
      dir="ltr"
      className="h-[420px] overflow-auto rounded-lg border border-line bg-fill-1 p-3 font-mono text-caption whitespace-pre-wrap break-words text-fg-2 select-text"
    >
      {blocks.length === 0 ? (
        <p dir={rtl ? 'rtl' : 'ltr'} className="font-sans text-fg-3">
          {t('library.activity.empty')}
        </p>
      ) : (
        blocks.map((block) => <Block key={block.index} text={block.text} />)
      )}
    </div>
  );
}
