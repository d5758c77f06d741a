export function App() {
  return (
    <main className="flex min-h-dvh items-center justify-center bg-surface text-fg">
      <div className="flex flex-col items-center gap-6">
        {/* Decorative: the heading beside it already names the product. */}
        <img src="/logo.svg" alt="" width={128} height={128} className="size-32 drop-shadow-lg" />
        <h1 className="text-5xl font-semibold tracking-tight">Kelvoranth</h1>
      </div>
    </main>
  );
}
