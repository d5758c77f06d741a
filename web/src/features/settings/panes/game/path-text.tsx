/** A stored path: left to right, monospace, selectable and free to break anywhere. */
export function Path({ text }: { text: string }) {
  return (
    <span data-selectable dir="ltr" className="font-mono text-caption break-all">
      {text}
    </span>
  );
}
