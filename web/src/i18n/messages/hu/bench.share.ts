import type { TableShape } from '../../catalog';
import type { benchShare as english } from '../en/bench.share';

export const benchShare: TableShape<typeof english> = {
  share: {
    title: 'Játékmenet megosztása',
    intro: 'Új hibajegyet nyit a GitHubon, ennek a játékmenetnek az adataival kitöltve. Semmi sem kerül elküldésre, amíg ott meg nem nyomod a Submit gombot.',
    publicTitle: 'A hibajegy nyilvános, és a GitHub-fiókodhoz kötődik',
    publicBody:
      'Bárki elolvashatja, a GitHub-neveddel együtt. Az eredmények csak több játékos adatai után kerülnek közzétételre, de ez megbízhatósági szabály, nem névtelenség.',
    contains: 'Mi van benne',
    items: {
      build: 'A projekt és a build commitja vagy ZIP-ujjlenyomata (privát repó esetén csak hashként)',
      pc: 'A videókártyád, a processzorod, a RAM és a videómemória egész GB-ban, valamint a rendszer és annak verziója',
      cfg: 'A beállítások, amelyekkel a launcher elindította a buildet',
      fps: 'A jelentésben látható képkockasebesség-értékek és sávok',
      run: 'A játékmenet hossza, hogyan ért véget, a csúcsmemória, amit a build jelentett, és az ismert hibák',
    },
    notIn: 'Nincsenek benne nevek, mappák, sorozatszámok vagy mentések. A gépen lévő neveket és mappákat eltávolítjuk, mielőtt bármi megjelenne.',
    payload: 'A pontos szöveg',
    copy: 'Másolás',
    copied: 'Másolva',
    hidden: 'Képernyőkép módban rejtve',
    clipboardNote:
      'Ez a szöveg a vágólapra is kerül. Most túl hosszú a hivatkozáshoz, ezért illeszd be az űrlap első mezőjébe.',
    log: 'A naplóm mentése is, csatoláshoz',
    logOlder: 'Csak a legutóbbi játékmenet naplója marad meg: minden Játék lecseréli, így ennek a játékmenetnek a naplója már nincs meg.',
    logHint:
      'Elmenti a játékmenet naplójának utolsó 2000 sorát, nevek és mappák nélkül, hogy behúzhasd a hibajegybe.',
    logSaved: 'Napló mentve. Húzd be a hibajegybe:',
    open: 'Megnyitás a GitHubon',
    opened: 'A hibajegy űrlapja megnyílt a böngésződben, a szöveg pedig a vágólapodon van.',
  },
};
