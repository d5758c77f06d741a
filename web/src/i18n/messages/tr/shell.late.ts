import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: 'Ayarlarınız kaydedilmedi',
    body: 'Değişiklikleriniz yalnızca bu pencerede geçerli; bir sonraki değişikliğinizde yeniden kaydetmeye çalışılacak.',
  },
  offline: {
    title: '{drives} bağlı değil.',
    body: 'Şunlar bu sürücüde: {folders}. Bunları kullanan yüklemeler, güncellemeler, Oyna ve kayıtlar, sürücüyü yeniden takana veya başka klasörler seçene kadar çalışmaz.',
    change: 'Klasörleri değiştir',
    folders: {
      install: 'yükleme klasörü',
      cache: 'shader önbelleği klasörü',
      saves: 'kayıt klasörü',
      game: 'oyun dosyaları',
    },
  },
  bulk: {
    toolbar: 'Seçili projeler',
    picked: { one: '{count} seçili', other: '{count} seçili' },
    clear: 'Seçimi temizle',
    favoriteAll: 'Tümünü favorilere ekle',
    unfavoriteAll: 'Tümünü favorilerden çıkar',
    watchAll: 'Tümünü takip et',
    unwatchAll: 'Tümünün takibini bırak',
    finished: 'Bitti: {done} / {total}',
    failed: '{name}: başarısız, günlüğüne bakın',
    notStarted: '{name}: {reason}',
    stopRest: 'Hâlâ bekleyenleri durdur',
    moveUp: 'Yukarı taşı',
    moveDown: 'Aşağı taşı',
    remove: 'Sıradan çıkar',
    pick: 'Seç',
    unpick: 'Seçimi kaldır',
    kinds: {
      install: { label: 'Yükle', menu: 'Seçilenleri yükle ({count})', running: 'Yükleniyor: {at} / {total}' },
      update: { label: 'Güncelle', menu: 'Seçilenleri güncelle ({count})', running: 'Güncelleniyor: {at} / {total}' },
      warm: { label: 'Shader’ları ön derle', menu: 'Shader’ları ön derle ({count})', running: 'Ön derleniyor: {at} / {total}' },
      uninstall: { label: 'Kaldır', menu: 'Seçilenleri kaldır ({count})', running: 'Kaldırılıyor: {at} / {total}' },
    },
  },
};
