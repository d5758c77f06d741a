import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: 'Favorilere ekle',
    unfavorite: 'Favorilerden çıkar',
    watch: 'Takip et',
    unwatch: 'Takibi bırak',
    checkUpdates: 'Güncellemeleri denetle',
    devRun: 'Konsolda çalıştır',
    warm: 'Shader’ları ön derle',
    reinstall: 'Yeniden yükle',
    showInFolder: 'Klasörde göster',
    copyLink: 'Bağlantıyı kopyala',
    linkCopied: 'Bağlantı kopyalandı',
    uninstall: 'Kaldır…',
    remove: 'Kütüphaneden çıkar',
    removed: 'Kütüphanenizden çıkarıldı',
    openOwnLauncher: '{name} uygulamasını aç',
    getOwnLauncher: '{name} uygulamasını indir ve aç',
  },
  updateDialog: {
    title: 'Bu proje güncellensin mi?',
    description:
      'Güncelleme bu derlemenin yerine yenisini koyar. Önceki derleme saklanır, böylece onu bir kez geri yükleyebilirsiniz; ancak projenin kaynak kodu değiştirilir. Proje klasöründeki commit edilmemiş değişiklikler, güncellemeden önce Kelvoranth’ın patches klasörüne bir yama dosyası olarak kaydedilir. Derleme birkaç dakika sürer. Kayıtlarınıza dokunulmaz.',
    dontShow: 'Bunu bir daha gösterme',
  },
};
