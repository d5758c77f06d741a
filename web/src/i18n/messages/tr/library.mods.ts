import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: 'Modlar',
    description: 'Derlemeleriniz için topluluk kataloğundan modlar.',
    refresh: 'Yeni modları denetle',
    loading: 'Modlar yükleniyor',
    offline: {
      title: 'Modlar yüklenemedi',
      body: 'Bağlantınızı kontrol edip yeniden deneyin.',
    },
    newer: {
      title: 'Bu katalog daha yeni bir Kelvoranth gerektiriyor',
      body: 'Modlarını görmek için başlatıcıyı Ayarlar’dan güncelleyin.',
    },
    stale: 'Kataloğa ulaşılamadı. {date} tarihli liste gösteriliyor.',
    contribute: 'Bir mod mu yaptınız? Kataloğa ekleyin',
    empty: {
      title: 'Henüz mod yok',
      body: 'Yapımcılar kataloğa mod ekledikçe burada görünecekler.',
      worksWith: 'Mod yükleyen derlemeler',
    },
    kinds: {
      quastelDll: 'Quastel DLL’i',
      hostDll: 'Ana uygulama DLL’i',
      plintharPlugin: 'Plinthar eklentisi',
      osmerel: 'Osmerel modu',
      calvora: 'Calvora modu',
      looseFiles: 'Ayrı dosyalar',
      streamReplace: 'Akış değiştirme',
      tool: 'Araç',
      framework: 'Çatı',
      patch: 'Yama',
      menu: 'Menü',
      utility: 'Yardımcı program',
      vehicle: 'Taşıt',
      map: 'Harita',
      graphics: 'Grafik',
      audio: 'Ses',
      weapon: 'Silah',
      character: 'Karakter',
    },
    card: {
      by: 'Yapan: {authors}',
      installed: 'Mod klasörünüzde',
      needs: 'Gerekenler: {mods}',
      worksWith: 'Uyumlu olduğu derlemeler',
      noBuild: 'Henüz hiçbir derleme yüklemiyor',
      grade: 'Not: {grade}',
      gradeHint:
        'Topluluk mod kataloğundan. A’dan D’ye not, modun ne kadar denetlenebildiğini (etkin bir depo, yayımlanmış özetler, bir lisans) gösterir; güvenli olup olmadığını değil.',
      source: 'Kaynaktan derlenir',
      open: 'Sayfayı aç',
      yourBuild: 'Bu bilgisayarda yüklü',
    },
  },
};
