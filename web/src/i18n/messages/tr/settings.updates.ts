import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: 'Güncellemeler',
    version: 'Sürüm {version}',
    available: '{tag} kullanılabilir',
    ready: 'Güncelleme hazır',
    checking: 'Güncellemeler denetleniyor…',
    downloading: 'İndiriliyor ve doğrulanıyor…',
    failed: 'Güncelleme denetimi başarısız oldu',
    current: 'Güncelsiniz',
    install: 'Güncelle ve yeniden başlat',
    restart: 'Şimdi yeniden başlat',
    check: 'Şimdi denetle',
    notes: 'Sürüm notları',
    warn: 'Bir projeyi güncellemeden önce uyar',
    warnHint: 'Güncellemenin neyi değiştireceğini ve önceki derlemenin bir kez geri yüklenebileceğini gösterir.',
  },
};
