import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: 'Frissítések',
    version: '{version} verzió',
    available: 'Elérhető: {tag}',
    ready: 'A frissítés készen áll',
    checking: 'Frissítések keresése…',
    downloading: 'Letöltés és ellenőrzés…',
    failed: 'Nem sikerült frissítést keresni',
    current: 'Naprakész vagy',
    install: 'Frissítés és újraindítás',
    restart: 'Újraindítás most',
    check: 'Keresés most',
    notes: 'Kiadási jegyzetek',
    warn: 'Figyelmeztetés projekt frissítése előtt',
    warnHint: 'Megmutatja, mit cserél le a frissítés, és hogy az előző build egyszer visszaállítható.',
  },
};
