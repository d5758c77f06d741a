import type { TableShape } from '../../catalog';
import type { settingsGeneral as english } from '../en/settings.general';

export const settingsGeneral: TableShape<typeof english> = {
  title: 'Ayarlar',
  nav: {
    label: 'Ayar bölümleri',
    general: 'Genel',
    game: 'Oyun ve araçlar',
    graphics: 'Grafik',
    controller: 'Kumandalar',
    mods: 'Modlar',
  },
  privacy: {
    title: 'Gizlilik',
    screenshot: 'Ekran görüntüsü modu',
    screenshotHint: 'Başlatıcının görüntülerini paylaşabilmeniz için örnek adlar gösterir; yolları, notları ve günlükleri gizler.',
    othersHidden: 'Diğer ayarlar Ekran görüntüsü modunda gizlenir.',
  },
  network: {
    title: 'Ağ',
    description:
      'Başlatıcının proje listesi, Git indirmeleri, Rust paketleri ve güncellemeler için yerel bir HTTP proxy kullanın. Kaydettikten sonra başlatıcıyı yeniden başlatın. Sisteminizin bağlantısını kullanmak için boş bırakın.',
    proxy: 'HTTP proxy sunucusu',
    hint: 'Örnek: http://127.0.0.1:7890. Güvendiğiniz bir proxy kullanın; parola eklemeyin.',
    save: 'Kaydet',
    invalid: 'Ana makine adı ve bağlantı noktası içeren bir HTTP proxy URL’si girin.',
  },
  mods: {
    title: 'Modlar ve kontroller',
    description:
      'Quastel-NVIDIA (v2026.11.29.01 ve sonrası), her başlangıçta oyun çalışmadan önce mod klasöründeki tüm DLL’leri yükler. Tüm derlemeleri bu klasörü ortak kullanır.',
    warning: 'Mod, oyunun içinde sizin yetkilerinizle çalışan bir programdır. Yalnızca güvendiğiniz kişilerden DLL ekleyin.',
    folder: 'Mod klasörü',
    add: 'Mod ekle…',
    pickTitle: 'Bir mod DLL’i seçin',
    filterName: 'Mod DLL’i',
    added: '{file} eklendi. Bir sonraki başlangıçta yüklenir.',
    empty: 'Henüz mod yok. Bir DLL ekleyin ya da klasöre koyun.',
    load: '{file} dosyasını yükle',
    offHint: 'Kapalı: klasörde tutulur, yüklenmez.',
    remove: 'Kaldır',
    removeConfirm: '{file} dosyasını kaldır',
    keep: 'Sakla',
    removed: '{file} kaldırıldı.',
    controlsTitle: 'Fare, klavye ve kumandalar',
    controlsDescription:
      'Quastel-NVIDIA kumandaları kendisi okur; Xbox ve PlayStation kumandalarının yanı sıra genel USB kumandalarını da. Kendi fare ve klavye kontrolleri de vardır. Diğer derlemeler kumanda tuşlarını kullanır.',
    mnk: 'Fare ve klavye',
    mnkHint:
      'Oyunun içinde açın: F1’e, ardından MOUSE AND KEYBOARD’a basın. Tuş atamaları bindings.ini dosyasındadır; aynı menüdeki KEY BINDINGS ile oynarken de değiştirebilirsiniz.',
    openBindings: 'bindings.ini dosyasını göster',
    noBindings: 'bindings.ini, fare ve klavye ilk kez açıldığında oluşturulur.',
  },
  about: {
    title: 'Hakkında',
    by: '{team} tarafından geliştirilen {name}',
    credits:
      'Proje listesi, topluluk izleyicisinin verileri üzerine kurulu yapımcı portalından gelir. Projeler yazarlarının emeğidir ve Quastel çalışma zamanı üzerine kuruludur; Quastel’i de yazarı ve katkıda bulunanlar geliştirmiştir.',
    basedOn: 'Lisans ve teşekkürler',
    license:
      'GNU Genel Kamu Lisansı sürüm 3 veya sonrası (GPL-3.0-or-later) kapsamında özgür yazılımdır. Önceki başlatıcıyı yeniden tasarlayan katkıcıya ve kayıt seçiciyi, kontrol noktalarını, ön ayarları ve derleme takibini ekleyen katkıcıya teşekkürler.',
    source: 'Kaynak kodu',
    legal: 'Yasal uyarı',
    legalHint:
      'Oyunun kendi kopyasını siz sağlarsınız; yüklediğiniz, derlediğiniz ve çalıştırdığınız her şeyden siz sorumlusunuz. Kelvoranth yalnızca projeleri yönetir.',
  },
};
