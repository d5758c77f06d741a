import { toast } from '@/lib/toast';
import { openExternal } from '@/lib/bridge';

const sentence = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Opens a link in the player's browser; a refusal shows its sentence. */
export function openLink(url: string): void {
  openExternal(url).catch((error: unknown) => toast.error(sentence(error)));
}
