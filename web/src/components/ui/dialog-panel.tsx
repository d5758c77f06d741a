import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { m, useReducedMotion } from 'motion/react';
import { useCallback, useId, useRef, type ReactNode } from 'react';
import { useT } from '@/i18n';
import { cn } from '@/lib/utils/cn';
import { canTakeFocus, focusHome, openerOf } from '@/lib/utils/focus';
import { Button } from './button';
import { useMotionEngineReady } from './motion-features';
import { MotionScope } from './motion-scope';

export type DialogPanelProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  /** A small line above the title. */
  eyebrow?: ReactNode;
  description?: ReactNode;
  /** Without it, Escape and clicks outside do nothing and there is no close button. */
  dismissable?: boolean;
  /** The buttons, laid out from the end side. */
  footer?: ReactNode;
  children?: ReactNode;
  className?: string;
};

/** Fields that take typing; the first of them gets the focus when the dialog opens. */
const TEXT_FIELD = [
  'textarea',
  'input:not([type])',
  ...['text', 'search', 'url', 'email', 'password', 'number', 'tel'].map((type) => `input[type=${type}]`),
]
  .map((selector) => `${selector}:not(:disabled)`)
  .join(', ');

/**
 * A body taller than its room is a Tab stop of its own, named by the dialog's title, so the
 * arrow keys, Page Down and End scroll it: text in it (the notice's points) is read to its end
 * from the keyboard. A body that fits stays out of the Tab order.
 */
function markScrolling(body: HTMLElement, titleId: string): void {
  const scrolls = body.scrollHeight > body.clientHeight + 1;
  if (scrolls === (body.getAttribute('role') === 'region')) return;
  if (scrolls) {
    body.tabIndex = 0;
    body.setAttribute('role', 'region');
    body.setAttribute('aria-labelledby', titleId);
  } else {
    body.removeAttribute('tabindex');
    body.removeAttribute('role');
    body.removeAttribute('aria-labelledby');
  }
}

/** Keeps the body's marks in step with its size and its content's. */
function watchBody(body: HTMLElement, titleId: string): () => void {
  if (typeof ResizeObserver === 'undefined') return () => undefined;
  const sync = () => markScrolling(body, titleId);
  const sizes = new ResizeObserver(sync);
  const observeChildren = () => {
    sizes.disconnect();
    sizes.observe(body);
    for (const child of body.children) sizes.observe(child);
    sync();
  };
  const children = new MutationObserver(observeChildren);
  children.observe(body, { childList: true });
  observeChildren();
  return () => {
    children.disconnect();
    sizes.disconnect();
  };
}

/** What can hold the focus in a panel. */
const CONTROLS = [
  'button:not(:disabled):not([aria-disabled=true])',
  'input:not(:disabled)',
  'select:not(:disabled)',
  'textarea:not(:disabled)',
  'a[href]',
  '[tabindex="0"]',
];
const controlsIn = (scope: string) => CONTROLS.map((control) => `${scope} ${control}`).join(', ');

const usable = (element: HTMLElement): boolean =>
  element.isConnected && !element.matches(':disabled, [aria-disabled=true]') && (element.checkVisibility?.() ?? true);

/**
 * A control that had the focus and then went (a step's button gone once its step is done) or
 * turned unusable (disabled while a job runs) hands the focus on, instead of leaving it on the
 * panel with no ring: to the footer's last usable button (the dialog's main one), else to the
 * body's first control, else to any.
 */
function watchFocus(panel: HTMLElement): () => void {
  let focused: HTMLElement | null = null;
  const note = (event: FocusEvent) => {
    if (event.target instanceof HTMLElement && event.target !== panel) focused = event.target;
  };
  const handOn = () => {
    if (!focused || usable(focused)) return;
    const active = document.activeElement;
    if (active instanceof HTMLElement && active !== panel && active !== focused && panel.contains(active)) return;
    focused = null;
    const all = (selector: string) => [...panel.querySelectorAll<HTMLElement>(selector)].filter(usable);
    const next = all(controlsIn('footer')).at(-1) ?? all(controlsIn('[data-dialog-body]'))[0] ?? all(controlsIn(':scope'))[0];
    next?.focus();
  };
  panel.addEventListener('focusin', note);
  const changes = new MutationObserver(handOn);
  changes.observe(panel, { subtree: true, childList: true, attributes: true, attributeFilter: ['disabled', 'aria-disabled'] });
  return () => {
    panel.removeEventListener('focusin', note);
    changes.disconnect();
  };
}

const stepsInScript = (): void => undefined;

/** The dialog itself, with Radix's dialog; `DialogFrame` loads it the first time a dialog opens. */
export function DialogPanel({
  open,
  onOpenChange,
  title,
  eyebrow,
  description,
  dismissable = true,
  footer,
  children,
  className,
}: DialogPanelProps) {
  const t = useT();
  const reduceMotion = useReducedMotion();
  // Opened before the animation engine has arrived, the panel stands where it ends at once:
  // left at its starting look, it would be unseen and then slide under the player's click.
  const animates = useMotionEngineReady();
  const panel = useRef<HTMLDivElement | null>(null);
  const observePanel = useCallback((element: HTMLDivElement | null) => {
    panel.current = element;
    return element ? watchFocus(element) : undefined;
  }, []);
  // Dialogs open from the store, not from a Radix trigger, so the element to give the focus
  // back to is noted here as the dialog opens.
  const returnFocusTo = useRef<HTMLElement | null>(null);
  const titleId = useId();
  const body = useRef<HTMLDivElement | null>(null);
  const observeBody = useCallback(
    (element: HTMLDivElement | null) => {
      body.current = element;
      return element ? watchBody(element, titleId) : undefined;
    },
    [titleId],
  );
  const keepOpen = (event: Event) => {
    if (!dismissable) event.preventDefault();
  };

  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        {/* Neither layer filters its backdrop. WebKitGTK composites a backdrop filter anew for
            every frame, and over the whole window that took a frame past a second under software
            GL: the focus ring trailed a Tab behind the focus. A denser dim and the near-opaque
            glass colour give the same look without it; the panel itself is opaque, so a dialog over
            another never shows the one beneath through it. */}
        <Dialog.Overlay data-dialog-overlay="" className="fixed inset-0 z-50 animate-fade-in-fast bg-black/60" />
        <MotionScope>
          <Dialog.Content
            asChild
            // Without a description the panel is named by its title alone.
            {...(description ? {} : { 'aria-describedby': undefined })}
            onOpenAutoFocus={(event) => {
              returnFocusTo.current = openerOf(document.activeElement);
              // Marked before the focus is placed, so a notice that scrolls opens on its text.
              if (body.current) markScrolling(body.current, titleId);
              const field = panel.current?.querySelector<HTMLElement>(TEXT_FIELD);
              if (field) {
                event.preventDefault();
                field.focus();
              }
            }}
            onCloseAutoFocus={(event) => {
              event.preventDefault();
              const target = returnFocusTo.current;
              returnFocusTo.current = null;
              // Where the opener is gone (or there was none: a dialog that opened by itself), the
              // focus goes to the page's home control rather than to nowhere.
              if (canTakeFocus(target)) target.focus();
              else focusHome();
            }}
            onEscapeKeyDown={keepOpen}
            onPointerDownOutside={keepOpen}
            onInteractOutside={keepOpen}
          >
            <m.div
              ref={observePanel}
              initial={!animates ? false : reduceMotion ? { opacity: 0 } : { opacity: 0, y: 16 }}
              animate={{ opacity: 1, y: 0 }}
              transition={{ duration: 0.2, ease: [0.22, 1, 0.36, 1] }}
              // With a frame callback, motion moves the panel from script instead of handing the
              // animation to the browser. WebKitGTK kept about a third of a MiB of the web process
              // for every browser animation of an opening and never gave it back: a few hundred
              // openings grew the window by more than 100 MiB.
              onUpdate={stepsInScript}
              className={cn(
                'fixed inset-0 z-50 m-auto flex h-fit max-h-[86vh] w-[min(520px,calc(100vw-48px))] flex-col',
                'glass-fill border border-line shadow-float',
                'rounded-xl text-fg outline-none',
                className,
              )}
            >
              <header className="flex items-start gap-4 px-6 pt-6 pb-2">
                <div className="flex min-w-0 flex-1 flex-col gap-1">
                  {eyebrow && (
                    <p className="text-caption font-semibold tracking-wide text-accent-fg uppercase">{eyebrow}</p>
                  )}
                  <Dialog.Title className="font-display text-section font-semibold text-fg">
                    <span id={titleId}>{title}</span>
                  </Dialog.Title>
                  {description && (
                    <Dialog.Description className="text-body text-fg-3">{description}</Dialog.Description>
                  )}
                </div>
                {dismissable && (
                  <Dialog.Close asChild>
                    <Button variant="ghost" size="icon-sm" aria-label={t('common.close')} className="-me-2 -mt-1">
                      <X aria-hidden />
                    </Button>
                  </Dialog.Close>
                )}
              </header>
              {/* The body starts at its content's height and only shrinks, when the panel meets its
                  maximum. A zero basis (flex-1) lets WebKit size the fit-content panel as if the
                  body were empty, leaving it a sliver of its own padding. */}
              {children !== undefined && (
                <div ref={observeBody} className="min-h-0 flex-initial overflow-y-auto px-6 py-3" data-dialog-body>
                  {children}
                </div>
              )}
              {footer !== undefined && (
                <footer className="flex flex-wrap items-center justify-end gap-2 px-6 pt-3 pb-6">{footer}</footer>
              )}
              {footer === undefined && <div className="h-3 shrink-0" />}
            </m.div>
          </Dialog.Content>
        </MotionScope>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
