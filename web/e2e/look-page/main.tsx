// A page for the browser tests only: the looks' panes and the brand mark, away from the rest of
// the launcher. Built into a temporary folder by look.e2e.ts, never into dist.
import '@/i18n';
import '@/lib/appearance';
import { createRoot } from 'react-dom/client';
import { Toaster } from 'sonner';
import { unlockPaws } from '@/lib/appearance';
import { AppearancePane } from '@/features/settings/panes/appearance/appearance-pane';
import { BackgroundPane } from '@/features/settings/panes/appearance/background-pane';
import { LiquidLogo } from '@/components/backgrounds';
import { GlossMark } from '@/components/backgrounds/gloss-mark';
import { MotionFeatures } from '@/components/ui/motion-features';
import { SettingsStyleContext } from '@/components/settings';
import { LocaleDirection, loadWords, setLocale } from '@/i18n';
import './page.css';

const params = new URLSearchParams(window.location.search);
const lang = params.get('lang');
if (lang) setLocale(lang);
const view = params.get('view') ?? 'panes';
Object.assign(window, { lookTest: { unlockPaws } });

function Panes() {
  return (
    <main className="h-full overflow-auto bg-page p-8 text-fg">
      <div className="mx-auto flex max-w-[760px] flex-col gap-10">
        <SettingsStyleContext.Provider value="settings">
          <div data-testid="appearance">
            <AppearancePane platform="linux" />
          </div>
          <div data-testid="background">
            <BackgroundPane ownPictures={[]} />
          </div>
        </SettingsStyleContext.Provider>
      </div>
    </main>
  );
}

function Marks() {
  return (
    <main className="flex h-full items-center justify-center gap-8 bg-page">
      <div data-testid="mark">
        <LiquidLogo size={128} />
      </div>
      <LiquidLogo size={64} speed={2.4} />
      <LiquidLogo size={32} />
      <div className="size-32" data-testid="gloss">
        <GlossMark className="size-full" />
      </div>
    </main>
  );
}

function Farsi() {
  return (
    <main className="flex h-full flex-col gap-4 bg-page p-8 text-fg">
      <p data-testid="farsi" className="text-lead">
        نسخهٔ تازهٔ Kelvoranth 2.4 آماده است.
      </p>
      <p>
        پوشه: <code data-testid="path">/home/user/Games/Quastel</code>
      </p>
      <Panes />
    </main>
  );
}

const root = document.getElementById('root');
if (!root) throw new Error('the test page is missing #root');
// The panes are the settings screen's, so they come with its words, as on the page.
void Promise.all([loadWords('settings'), loadWords('tabs'), loadWords('legal'), loadWords('late')]).then(() =>
  createRoot(root).render(
    <LocaleDirection>
      <MotionFeatures>
        {view === 'mark' ? <Marks /> : view === 'farsi' ? <Farsi /> : <Panes />}
        <Toaster position="bottom-center" />
      </MotionFeatures>
    </LocaleDirection>,
  ),
);
