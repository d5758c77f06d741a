import type { TooltipProps } from './overlay-props';
import { overlays } from './overlays';

export { TOOLTIP_DELAY_MS, type TooltipProps } from './overlay-props';

/** A short name shown beside its child on hover and keyboard focus. Until its code arrives, the child alone. */
export function Tooltip({ disabled = false, ...props }: TooltipProps) {
  const parts = overlays.use();
  if (disabled || !parts) return props.children;
  return <parts.RadixTooltipFrame {...props} />;
}
