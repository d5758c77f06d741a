import type { TableShape } from '../../catalog';
import type { benchShare as english } from '../en/bench.share';

export const benchShare: TableShape<typeof english> = {
  share: {
    title: 'Bu oturumu paylaş',
    intro: 'GitHub’da bu oturumun bilgileriyle doldurulmuş yeni bir sorun kaydı açar. Orada Submit’e basana kadar hiçbir şey gönderilmez.',
    publicTitle: 'Sorun kaydı herkese açıktır ve GitHub hesabınıza bağlıdır',
    publicBody:
      'Herkes, yanında GitHub adınızla birlikte okuyabilir. Sonuçların yayımlanması için birkaç oyuncu gerekir; ancak bu bir güvenilirlik kuralıdır, anonimlik değil.',
    contains: 'İçinde neler var',
    items: {
      build: 'Proje ve derlemenin commit’i veya ZIP parmak izi (özel bir depo yalnızca özet değeri olarak)',
      pc: 'Ekran kartınız, işlemciniz, tam GB cinsinden RAM ve video belleği, sistem ve sürümü',
      cfg: 'Başlatıcının derlemeyi başlattığı ayarlar',
      fps: 'Raporda gösterilen kare hızı değerleri ve aralıkları',
      run: 'Oturum süresi, nasıl bittiği, en yüksek bellek, derlemenin bildirdikleri ve bilinen sorunlar',
    },
    notIn: 'Ad, klasör, seri numarası veya kayıt yok. Bu bilgisayardaki adlar ve klasörler, herhangi bir şey gösterilmeden önce kaldırılır.',
    payload: 'Tam metin',
    copy: 'Kopyala',
    copied: 'Kopyalandı',
    hidden: 'Ekran görüntüsü modunda gizli',
    clipboardNote:
      'Bu metin panonuza da kopyalanır. Bu kez bağlantıya sığmayacak kadar uzun; bu yüzden formun ilk alanına yapıştırın.',
    log: 'Eklemek için günlüğümü de kaydet',
    logOlder: 'Yalnızca son oturumun günlüğü tutulur: her Oyna onun yerine yenisini yazar, bu yüzden bu oturumun günlüğü artık yok.',
    logHint:
      'Bu oturumun günlüğünün son 2.000 satırını, adlar ve klasörler çıkarılmış olarak kaydeder; böylece onu sorun kaydına sürükleyebilirsiniz.',
    logSaved: 'Günlük kaydedildi. Sorun kaydına sürükleyin:',
    open: 'GitHub’da aç',
    opened: 'Sorun kaydı formu tarayıcınızda açıldı ve metin panonuzda.',
  },
};
