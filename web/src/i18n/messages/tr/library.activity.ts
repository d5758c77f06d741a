import type { TableShape } from '../../catalog';
import type { libraryActivity as english } from '../en/library.activity';

export const libraryActivity: TableShape<typeof english> = {
  activity: {
    warmUp:
      'Yeni bir derlemeden sonraki ilk birkaç dakika, shader’lar derlenirken yavaş olabilir. Yavaş bir ilk çalıştırma tek başına hata bildirimi sayılmaz.',
    nothing: 'Çalışan bir şey yok',
    fixTitle: 'Bilinen her sorunu denetle, düzelt ve sonucu doğrula',
    clearCache: 'Shader önbelleğini temizle',
    clearCacheTitle: 'Bu projenin shader önbelleğini sil. Sonraki Oyna onu yeniden oluşturur ve ilk dakikalar yavaş olabilir.',
    logCopied: 'Günlük kopyalandı',
    summary: 'Tanılama özetini kopyala',
    summaryTitle:
      'Hata bildirimi için başlatıcı sürümünü, anahtarları, grafik ve bellek bilgilerini ve bu projenin günlüğünün sonunu kopyala',
    summaryCopied: 'Tanılama özeti kopyalandı',
    export: 'Dışa aktar',
    exportTitle: 'Etkinlik günlüğünü dışa aktar',
    exportFilter: 'Günlük',
    exported: 'Günlük dışa aktarıldı',
    omitted: {
      one: '{count} eski satır günlükten taştı.',
      other: '{count} eski satır günlükten taştı.',
    },
    fixExplain:
      'Düzelt ve doğrula bilinen her sorunu denetler, düzeltebildiklerini düzeltir ve her sonucu doğrular. Önerdiği anahtarlar için projenin kendi notlarını okur; programı yeniden derleyebilir, eksik araçları yükleyebilir veya ayarları düşürebilir. Görüntü işleme ve kare hızı bunun ötesinde ayarlanmaz.',
    empty: 'Yüklemelerin, derlemelerin ve oyunların günlüğü burada görünür.',
    logLabel: 'Etkinlik günlüğü',
  },
};
