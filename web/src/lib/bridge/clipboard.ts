import { t } from '@/i18n';
import { inShell, invoke } from './shell';

function copyWithTextArea(text: string): boolean {
  const area = document.createElement('textarea');
  area.value = text;
  area.readOnly = true;
  area.setAttribute('aria-hidden', 'true');
  Object.assign(area.style, { position: 'fixed', top: '0', left: '0', opacity: '0', pointerEvents: 'none' });
  document.body.appendChild(area);
  try {
    area.select();
    // The old command is the last resort when neither the shell nor the browser's
    // clipboard interface is allowed to write.
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    area.remove();
  }
}

/**
 * Copies text: the shell's clipboard, else the browser's clipboard interface, else a hidden
 * text area and the document's copy command. Only the last failure reaches the caller.
 */
export async function copyText(text: string): Promise<void> {
  if (inShell()) {
    try {
      await invoke('clipboard.write_text', { text });
      return;
    } catch {
      // Falls through to the browser's own ways.
    }
  }
  try {
    if (navigator.clipboard?.writeText) {
      await navigator.clipboard.writeText(text);
      return;
    }
  } catch {
    // Falls through to the text area.
  }
  if (!copyWithTextArea(text)) throw new Error(t('common.errors.copyFailed'));
}
