import { type ReactNode, useState } from 'react';
import { ResponsibilityDialog } from '@/components/responsibility/responsibility-dialog';
import type { ResponsibilityId } from '@/components/responsibility/responsibility-kinds';
import { useStore } from '@/lib/store';

const NONE: readonly string[] = [];

interface Pending {
  id: ResponsibilityId;
  send: () => void;
}

/**
 * Guards a risky switch with its responsibility notice: once accepted the action goes out at
 * once; otherwise the notice asks first and the action goes out only after the player accepts
 * (the dialog records the acceptance itself). `always` asks every time.
 */
export function useGuard(): {
  guard: (id: ResponsibilityId, send: () => void, always?: boolean) => void;
  dialog: ReactNode;
} {
  const acknowledged = useStore((s) => s.snap?.settings.acknowledged ?? NONE);
  const [pending, setPending] = useState<Pending | null>(null);
  const guard = (id: ResponsibilityId, send: () => void, always = false) => {
    if (!always && acknowledged.includes(id)) send();
    else setPending({ id, send });
  };
  const dialog = pending && (
    <ResponsibilityDialog
      open
      id={pending.id}
      onOpenChange={(open) => {
        if (!open) setPending(null);
      }}
      onAccept={pending.send}
    />
  );
  return { guard, dialog };
}
