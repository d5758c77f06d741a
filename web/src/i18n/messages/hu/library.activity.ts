import type { TableShape } from '../../catalog';
import type { libraryActivity as english } from '../en/library.activity';

export const libraryActivity: TableShape<typeof english> = {
  activity: {
    warmUp:
      'Egy új build után az első néhány perc lassú lehet, amíg a shaderek fordulnak. A lassú első futás önmagában nem hiba.',
    nothing: 'Semmi sem fut',
    fixTitle: 'Minden ismert hiba ellenőrzése, javítása és az eredmény ellenőrzése',
    clearCache: 'Shader-gyorsítótár törlése',
    clearCacheTitle: 'A projekt shader-gyorsítótárának törlése. A következő Játék újraépíti, és az első percek lassúak lehetnek.',
    logCopied: 'Napló másolva',
    summary: 'Diagnosztikai összegzés másolása',
    summaryTitle:
      'A launcher verziójának, a kapcsolóknak, a grafikának, a memóriának és a projekt naplója végének másolása hibajelentéshez',
    summaryCopied: 'Diagnosztikai összegzés másolva',
    export: 'Exportálás',
    exportTitle: 'A tevékenységnapló exportálása',
    exportFilter: 'Napló',
    exported: 'Napló exportálva',
    omitted: {
      one: '{count} korábbi sor kigördült a naplóból.',
      other: '{count} korábbi sor kigördült a naplóból.',
    },
    fixExplain:
      'A Javítás és ellenőrzés minden ismert hibát megvizsgál, kijavítja, amit tud, és minden eredményt ellenőriz. A projekt saját jegyzeteiből kiolvassa az ajánlott kapcsolókat, és újrafordíthatja a programot, telepítheti a hiányzó eszközöket vagy lejjebb veheti a beállításokat; a megjelenítést és a képkockasebességet ennél tovább nem hangolja.',
    empty: 'Itt jelenik meg a telepítések, fordítások és játékok naplója.',
    logLabel: 'Tevékenységnapló',
  },
};
