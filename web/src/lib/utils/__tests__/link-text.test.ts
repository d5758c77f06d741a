import { describe, expect, it } from 'vitest';
import { linkPlace, linkWithoutCredentials } from '../link-text';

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

describe('linkPlace', () => {
  it.each([
    ['an https link', 'https://git.example.org/team/skyforge.git/', 'git.example.org/team/skyforge.git'],
    ['an ssh link with its account', 'ssh://root@127.0.0.1/srv/skyforge.git', '127.0.0.1/srv/skyforge.git'],
    ["git's user@host:path form", 'root@127.0.0.1:srv/skyforge.git', '127.0.0.1:srv/skyforge.git'],
    ['a port kept, a password never shown', 'http://u:secret@127.0.0.1:8080/o/skyforge', '127.0.0.1:8080/o/skyforge'],
    ['an "@" in the path only', 'https://example.org/@o/g', 'example.org/@o/g'],
    ['the code host short form', 'owner/game', 'owner/game'],
  ])('%s', (_name, link, place) => {
    expect(linkPlace(link)).toBe(place);
  });
});
