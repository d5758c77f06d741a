import { describe, expect, it } from 'vitest';
import { linkWithoutCredentials } from '../link-text';

describe('linkWithoutCredentials', () => {
  it.each([
    ['a password and user name', 'http://user:secret@127.0.0.1/owner/game', 'http://127.0.0.1/owner/game'],
    ['a token as the user name', 'https://ghp_token@example.org/o/g.git', 'https://example.org/o/g.git'],
    ['an "@" inside the password', 'https://u:p@ss@example.org/o/g', 'https://example.org/o/g'],
    ['an ssh password', 'ssh://git:pw@example.org/o/g', 'ssh://example.org/o/g'],
    ['an ssh account', 'ssh://git@example.org/o/g', 'ssh://git@example.org/o/g'],
    ['an "@" in the path only', 'https://example.org/@o/g', 'https://example.org/@o/g'],
    ['a link without credentials', 'git://127.0.0.1:9418/o/g#sub', 'git://127.0.0.1:9418/o/g#sub'],
    ['the code host short form', 'owner/game', 'owner/game'],
  ])('%s', (_name, link, shown) => {
    expect(linkWithoutCredentials(link)).toBe(shown);
  });
});
