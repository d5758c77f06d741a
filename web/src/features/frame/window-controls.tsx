import { useEffect, useState } from 'react';
import { useT } from '@/i18n';
import { closeWindow, isWindowMaximized, minimizeWindow, toggleMaximizeWindow } from '@/lib/bridge';
import { cn } from '@/lib/utils/cn';
import { CloseGlyph, MaximiseGlyph, MinimiseGlyph, RestoreGlyph } from './window-glyphs';

/** Whether the window is maximised, read when mounted and again after every resize. */
function useMaximised(): boolean {
  const [maximised, setMaximised] = useState(false);
  useEffect(() => {
    let live = true;
    const read = () => {
      isWindowMaximized().then(
        (value) => live && setMaximised(value),
        () => undefined,
      );
    };
    read();
    window.addEventListener('resize', read);
    return () => {
      live = false;
      window.removeEventListener('resize', read);
    };
  }, []);
  return maximised;
}

const buttonClass =
  'no-drag flex h-7 w-[42px] items-center justify-center text-fg-2 transition-colors hover:bg-fill-2 hover:text-fg';

/** The three window buttons the page draws, since the window has no system title bar. */
export function WindowControls() {
  const t = useT();
  const maximised = useMaximised();
  const sizeLabel = maximised ? t('shell.window.restore') : t('shell.window.maximise');
  return (
    // Minimise, size, close from left to right in every language, as the desktop has them.
    <div className="flex" dir="ltr" data-testid="window-controls">
      <button type="button" className={buttonClass} aria-label={t('shell.window.minimise')} title={t('shell.window.minimise')} onClick={() => void minimizeWindow()}>
        <MinimiseGlyph />
      </button>
      <button type="button" className={buttonClass} aria-label={sizeLabel} title={sizeLabel} onClick={() => void toggleMaximizeWindow()}>
        {maximised ? <RestoreGlyph /> : <MaximiseGlyph />}
      </button>
      <button
        type="button"
        className={cn(buttonClass, 'hover:bg-[#c42b1c] hover:text-white')}
        aria-label={t('common.close')}
        title={t('common.close')}
        onClick={() => void closeWindow()}
      >
        <CloseGlyph />
      </button>
    </div>
  );
}
