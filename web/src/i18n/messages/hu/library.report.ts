import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: 'Jelentsd ezt a GitHubon. A hibajegy kitöltött naplóval nyílik meg. A neveket és a mappákat eltávolítjuk, de beküldés előtt olvasd el: semmi sem megy el, amíg be nem küldöd.',
    to: 'Jelentés küldése: {name}',
    copy: 'Jelentés másolása',
    copied: 'Jelentés másolva',
    opened: 'A hibajegy a napló végével nyílt meg. A teljes jelentés a vágólapodon van: illeszd be a hibajegybe, ha segít.',
  },
};
