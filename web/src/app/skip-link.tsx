import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { focusHome } from '@/lib/utils/focus';

/**
 * The window's first Tab stop on the library: straight to the big button, past the sidebar and
 * the page names. Out of sight until it has the focus.
 */
export function SkipLink() {
  const t = useT();
  const onLibrary = useStore((s) => s.view === 'library');
  if (!onLibrary) return null;
  return (
    <button
      type="button"
      data-testid="skip-link"
      onClick={() => focusHome()}
      className="fixed start-3 top-3 z-[60] -translate-y-[200%] rounded-md bg-raised px-4 py-2 text-body font-semibold text-fg shadow-float focus:translate-y-0"
    >
      {t('shell.skipToPlay')}
    </button>
  );
}
