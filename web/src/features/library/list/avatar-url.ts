const CODE_HOST = 'https://github.com';

// The owner becomes part of a URL path: anything beyond an account name's own characters
// ("/", "?", "#", "..") could point the picture somewhere else, so such owners get the icon.
const OWNER_NAME = /^[A-Za-z0-9-]+$/;

/** The code host's picture of an owner account, or null for an owner that is not a plain account name. */
export function ownerPictureUrl(owner: string | null, size: number): string | null {
  if (!owner || !OWNER_NAME.test(owner)) return null;
  return `${CODE_HOST}/${owner}.png?size=${size > 48 ? 256 : size * 3}`;
}
