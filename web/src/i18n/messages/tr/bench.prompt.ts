import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: 'Bu oturum diğer oyuncularla paylaşılsın mı?',
    body: '{name}: raporunuz Etkinlik sekmesinde. Paylaşmak, önce okuyabileceğiniz herkese açık bir GitHub sorun kaydı açar.',
    never: 'Bir daha sorma',
    neverDone: 'Size bir daha sorulmayacak. Herhangi bir oturumu raporundan paylaşabilirsiniz.',
    share: 'Bu oturumu paylaş…',
  },
};
