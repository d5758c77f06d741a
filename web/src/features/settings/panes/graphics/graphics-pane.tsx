import { useStore } from '@/lib/store';
import type { GraphicsSettings } from '@/lib/types/view';
// The library's graphics tab and this pane show the same choices: one group serves both.
import { GraphicsChoices } from '@/components/graphics-choices';
import { UpscalingGroup } from './upscaling-group';

/** The graphics choices every project uses unless it has its own, then the upscaler files. */
export function GraphicsPane() {
  const run = useStore((s) => s.run);
  const graphics = useStore((s) => s.snap?.settings.graphics);
  if (!graphics) return null;
  const setDefaults = (next: GraphicsSettings) => void run({ type: 'set_default_graphics', graphics: next });
  return (
    <>
      <GraphicsChoices graphics={graphics} onChange={setDefaults} />
      <UpscalingGroup />
    </>
  );
}
