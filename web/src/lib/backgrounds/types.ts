/** One built-in background picture and where it sits in the hero. */
export type Backdrop = {
  id: string;
  /** Shown as the picker's label and tooltip. */
  name: string;
  /** Screenshots only: the set the picture belongs to. */
  group?: string;
  src: string;
  /** Its width in pixels. */
  width: number;
  /** The same picture 1600 pixels wide: decoded, a third of the memory, and enough for most windows. */
  screen: string;
  thumb: string;
  /** Width / height. */
  aspect: number;
  /** 0..1 of the picture's width: the point that should stay in view. */
  anchor: number;
  /** 0..1 across the hero: where the anchor point goes. */
  target: number;
  /** 0..1: how the vertical overflow is split (0 keeps the top, 1 the bottom). */
  ty: number;
};
