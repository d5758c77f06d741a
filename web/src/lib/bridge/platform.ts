export type DetectedPlatform = 'macos' | 'windows' | 'other';

/** The platform by the browser's user-agent text; a snapshot's `brand.platform` wins where there is one. */
export function detectPlatform(userAgent: string = navigator.userAgent): DetectedPlatform {
  if (/macintosh|mac os x/i.test(userAgent)) return 'macos';
  if (userAgent.includes('Windows')) return 'windows';
  return 'other';
}
