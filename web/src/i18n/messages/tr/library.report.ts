import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: "Bunu GitHub'da bildirin. Sorun kaydı, günlük doldurulmuş olarak açılır. Adlar ve klasörler kaldırılır, ancak göndermeden önce okuyun: siz gönderene kadar hiçbir şey gönderilmez.",
    to: 'Bildir: {name}',
    copy: 'Raporu kopyala',
    copied: 'Rapor kopyalandı',
    opened: 'Sorun kaydı günlüğün sonuyla açıldı. Raporun tamamı panonuzda: işe yarayacaksa sorun kaydına yapıştırın.',
  },
};
