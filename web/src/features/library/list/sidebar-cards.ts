import { latePart } from '@/components/ui/late-part';

/**
 * The cards over the list's foot that only a pick or a bulk run shows (the pick's toolbar and
 * the bulk run's card), loaded just after the first frame.
 */
export const sidebarCards = latePart(() =>
  Promise.all([import('./bulk-toolbar'), import('./queue-card')]).then(([toolbar, queue]) => ({
    BulkToolbar: toolbar.BulkToolbar,
    QueueCard: queue.QueueCard,
  })),
);
