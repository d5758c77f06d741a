// A page for the browser tests only: every shared component, in the look and direction given
// by the query (?theme=light, ?lang=fa). Built into a temporary folder by components.e2e.ts.
import '@/i18n';
import { Copy, FolderOpen, MoreHorizontal, Play, RefreshCw, Trash2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import {
  Button,
  ContextMenu,
  DialogFrame,
  Dropdown,
  DropdownContent,
  DropdownTrigger,
  LentButton,
  MenuItem,
  MenuSeparator,
  MotionFeatures,
  SegmentedControl,
  SelectField,
  Spinner,
  Toggle,
  Tooltip,
  type ButtonSize,
  type ButtonVariant,
} from '@/components/ui';
import { LocaleDirection, setLocale } from '@/i18n';
import './page.css';

const params = new URLSearchParams(window.location.search);
const lang = params.get('lang');
if (lang) setLocale(lang);
document.documentElement.dataset.theme = params.get('theme') ?? 'dark';

/** What the page's controls did, read by the tests. */
const presses: Record<string, number> = {};
Object.assign(window, { componentsTest: { presses } });
const count = (name: string) => () => {
  presses[name] = (presses[name] ?? 0) + 1;
};

const variants: ButtonVariant[] = ['primary', 'secondary', 'ghost', 'danger', 'danger-solid'];
const textSizes: ButtonSize[] = ['sm', 'md', 'lg'];
const iconSizes: ButtonSize[] = ['icon-sm', 'icon', 'icon-lg'];

function Row({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      <h2 className="text-caption font-semibold text-fg-3 uppercase">{title}</h2>
      <div className="flex flex-wrap items-center gap-3">{children}</div>
    </section>
  );
}

type Mode = 'fast' | 'balanced' | 'best';
const modes = [
  { value: 'fast', label: 'Fast' },
  { value: 'balanced', label: 'Balanced' },
  { value: 'best', label: 'Best quality' },
] as const;
const outputs = [
  { value: 'Default', label: 'Game default' },
  { value: 'P1080', label: '1080p' },
  { value: 'P2160', label: '2160p (4K)' },
] as const;

function Showcase() {
  const [mode, setMode] = useState<Mode>('balanced');
  const [small, setSmall] = useState<Mode>('fast');
  const [output, setOutput] = useState<string | null>(null);
  const [on, setOn] = useState(true);
  const [off, setOff] = useState(false);
  const [dialog, setDialog] = useState(params.get('dialog'));

  return (
    <main className="flex h-full flex-col gap-6 overflow-auto bg-page p-8 text-fg">
      <Row title="Variants">
        {variants.map((variant) => (
          <Button key={variant} variant={variant} data-testid={`variant-${variant}`} onClick={count(variant)}>
            <Play aria-hidden className="size-4" />
            {variant}
          </Button>
        ))}
      </Row>
      <Row title="Sizes">
        {textSizes.map((size) => (
          <Button key={size} size={size} data-testid={`size-${size}`}>
            {size}
          </Button>
        ))}
        {iconSizes.map((size) => (
          <Button key={size} size={size} variant="ghost" aria-label={size} data-testid={`size-${size}`}>
            <RefreshCw aria-hidden />
          </Button>
        ))}
        <LentButton variant="primary">
          <a href="#lent" data-testid="lent" onClick={count('lent')}>
            Lent to a link
          </a>
        </LentButton>
      </Row>
      <Row title="Disabled">
        <div className="relative" data-testid="under-disabled" onClick={count('under')}>
          <Button disabled data-testid="disabled" onClick={count('disabled')}>
            Disabled
          </Button>
        </div>
        <Button variant="primary" disabled>
          Disabled primary
        </Button>
      </Row>
      <Row title="Choices">
        <SegmentedControl label="Graphics" value={mode} options={modes} onChange={setMode} />
        <SegmentedControl label="Small graphics" size="sm" value={small} options={modes} onChange={setSmall} />
        <SelectField
          label="Output"
          placeholder="Choose a resolution"
          value={output}
          options={outputs}
          onChange={setOutput}
        />
        <Toggle aria-label="On" checked={on} onCheckedChange={setOn} data-testid="toggle-on" />
        <Toggle aria-label="Off" checked={off} onCheckedChange={setOff} />
        <Toggle aria-label="Locked" checked disabled />
        <Spinner label="Loading" />
      </Row>
      <Row title="Overlays">
        <Tooltip label="Fetch the list again">
          <Button data-testid="tooltip-bottom">Hover me</Button>
        </Tooltip>
        <Tooltip label="Above" side="top">
          <Button data-testid="tooltip-top">Top</Button>
        </Tooltip>
        <Dropdown>
          <DropdownTrigger asChild>
            <Button size="icon" aria-label="More">
              <MoreHorizontal aria-hidden />
            </Button>
          </DropdownTrigger>
          <DropdownContent>
            <MenuItem icon={<FolderOpen />} onSelect={count('open-folder')}>
              Open folder
            </MenuItem>
            <MenuItem icon={<Copy />} disabled>
              Copy link
            </MenuItem>
            <MenuSeparator />
            <MenuItem icon={<Trash2 />} tone="danger" onSelect={count('uninstall')}>
              Uninstall
            </MenuItem>
          </DropdownContent>
        </Dropdown>
        <ContextMenu
          menu={
            <>
              <MenuItem icon={<Play />}>Play</MenuItem>
              <MenuSeparator />
              <MenuItem icon={<Trash2 />} tone="danger">
                Uninstall
              </MenuItem>
            </>
          }
        >
          <div data-testid="context-area" className="rounded-lg border border-dashed border-line-2 px-4 py-2 text-fg-3">
            Secondary-click here
          </div>
        </ContextMenu>
        <Button variant="primary" onClick={() => setDialog('plain')}>
          Open dialog
        </Button>
        <Button onClick={() => setDialog('locked')}>Open locked dialog</Button>
      </Row>
      <DialogFrame
        open={dialog !== null}
        onOpenChange={(open) => !open && setDialog(null)}
        eyebrow="Project"
        title="Rename the project"
        description="The folder on disk keeps its name; only the list shows the new one."
        dismissable={dialog !== 'locked'}
        footer={
          <>
            <Button variant="ghost" onClick={() => setDialog(null)}>
              Cancel
            </Button>
            <Button variant="primary" onClick={() => setDialog(null)}>
              Save
            </Button>
          </>
        }
      >
        <div className="flex flex-col gap-3">
          <Toggle aria-label="Keep the old name too" />
          <input
            data-testid="dialog-name"
            aria-label="Name"
            defaultValue="Brannimore"
            className="h-9 rounded-md border border-line bg-fill-1 px-3 text-fg"
          />
          {params.get('long') !== null &&
            Array.from({ length: 40 }, (_, index) => (
              <p key={index} className="text-fg-3">
                Line {index + 1}
              </p>
            ))}
        </div>
      </DialogFrame>
    </main>
  );
}

const root = document.getElementById('root');
if (!root) throw new Error('the test page is missing #root');
createRoot(root).render(
  <LocaleDirection>
    <MotionFeatures>
      <Showcase />
    </MotionFeatures>
  </LocaleDirection>,
);
