import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: 'Bildirimler',
  closeNotice: 'Bildirimi kapat',
  skipToPlay: 'Oyna düğmesine geç',
  nav: {
    label: 'Sayfalar',
    builds: 'Derlemeler',
    mods: 'Modlar',
    settings: 'Ayarlar',
  },
  window: {
    minimise: 'Simge durumuna küçült',
    maximise: 'Ekranı kapla',
    restore: 'Önceki boyut',
  },
  unlocked: 'Yeni bir görünümün kilidi açıldı. Ayarlar’da, Görünüm altında bulabilirsiniz.',
  command: {
    title: 'Bir terminaldeki komut Kelvoranth verilerini değiştiriyor',
    body:
      'Bu pencere komut bitene kadar hiçbir şeyi değiştirmez: kurulumlar, güncellemeler, Oyna ve klasör değişiklikleri bekler. Ayarlarda değiştirdikleriniz korunur.',
    log: 'Komutun son satırları',
    wait: 'Terminaldeki komutun bitmesi bekleniyor',
  },
  update: {
    out: 'Kelvoranth {tag} çıktı',
    outHint: 'Şimdi güncelleyin ya da daha sonra kenar çubuğundan.',
    notes: 'Notlar',
    downloading: '{tag} indiriliyor',
    ready: '{tag} hazır',
    restart: 'Şimdi yeniden başlat',
    failed: '{tag} sürümüne güncellenemedi',
    page: 'İndirme sayfası',
    limited:
      'GitHub şu anda ağınızdan gelen istekleri sınırlıyor. {time} sonrasında yeniden deneyin ya da güncellemeyi sürümler sayfasından indirin.',
    preparing: 'Güncelleme hazırlanıyor…',
    fetching: 'Güncelleme indiriliyor…',
    installing: 'Güncelleme yükleniyor…',
    restarting: 'Yeniden başlatılıyor…',
    unfinished: 'Güncelleme tamamlanmadı',
    progress: '{got} / {total}',
    notNow: 'Şimdi değil',
  },
};
