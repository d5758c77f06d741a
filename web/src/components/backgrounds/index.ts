export { ArtPicture } from './art-picture';
export { AmbientBackdrop, type AmbientBackdropProps } from './ambient-backdrop';
export { type AmbientLook, showsOwnPictures } from './ambient-look';
export { BRAND_MARK, BRAND_WAVES } from './brand-mark';
export { LiquidLogo, type LiquidLogoProps } from './liquid-logo';
