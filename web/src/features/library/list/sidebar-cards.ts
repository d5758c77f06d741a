import { latePart } from '@/components/ui/late-part';
import { loadWords } from '@/i18n';

/**
 * The sidebar's parts that only some states show, loaded just after the first frame: the cards
 * over the list's foot (the pick's toolbar, the bulk run's card and the job's bar) and the note
 * of an empty list. Each appears where nothing stood: the list above the foot only ends higher.
 */
export const sidebarCards = latePart(() =>
  Promise.all([import('./bulk-toolbar'), import('./queue-card'), import('./job-bar'), import('./list-empty'), loadWords('late')]).then(
    ([toolbar, queue, jobBar, empty]) => ({
      BulkToolbar: toolbar.BulkToolbar,
      QueueCard: queue.QueueCard,
      JobBar: jobBar.JobBar,
      ListEmpty: empty.ListEmpty,
    }),
  ),
);
