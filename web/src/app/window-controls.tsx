import { useEffect, useState } from 'react';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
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

const buttonBase = 'no-drag flex h-7 w-[42px] items-center justify-center transition-colors';
// Over the library's picture (dark in every look, under a dark band once scrolled) the buttons are
// white, as the page names beside them; elsewhere they follow the look.
const buttonTone = {
  art: 'text-white/80 hover:bg-white/15 hover:text-white',
  page: 'text-fg-2 hover:bg-fill-2 hover:text-fg',
};

/** The three window buttons the page draws, since the window has no system title bar. */
export function WindowControls() {
  const t = useT();
  const maximised = useMaximised();
  const tone = useStore((s) => s.view) === 'library' ? 'art' : 'page';
  const buttonClass = cn(buttonBase, buttonTone[tone]);
  const sizeLabel = maximised ? t('shell.window.restore') : t('shell.window.maximise');
  return (
    // Minimise, size, close from left to right in every language, as the desktop has them.
    <div className="flex" dir="ltr" data-testid="window-controls" data-tone={tone}>
      {/* At the window's very edge a ring outside the buttons would be cut off: it is drawn inside. */}
      <button type="button" data-ring="inset" className={buttonClass} aria-label={t('shell.window.minimise')} title={t('shell.window.minimise')} onClick={() => void minimizeWindow()}>
        <MinimiseGlyph />
      </button>
      <button type="button" data-ring="inset" className={buttonClass} aria-label={sizeLabel} title={sizeLabel} onClick={() => void toggleMaximizeWindow()}>
        {maximised ? <RestoreGlyph /> : <MaximiseGlyph />}
      </button>
      <button
        type="button"
        data-ring="inset"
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
