// A build script that prints NOISY_LINES warnings, which cargo prints on
// standard error, one "warning: noisy@0.1.0: …" line each. A new NOISY_ROUND
// runs it (and builds the program) again.
use std::io::Write;

fn main() {
    let lines: u64 = std::env::var("NOISY_LINES").ok().and_then(|v| v.parse().ok()).unwrap_or(500_000);
    let stdout = std::io::stdout();
    let mut out = std::io::BufWriter::new(stdout.lock());
    for i in 0..lines {
        writeln!(out, "cargo:warning=build script: generated table row {} of crate_{}", i % 100, i / 100).unwrap();
    }
    writeln!(out, "cargo:rerun-if-env-changed=NOISY_LINES").unwrap();
    writeln!(out, "cargo:rerun-if-env-changed=NOISY_ROUND").unwrap();
    writeln!(out, "cargo:rerun-if-changed=build.rs").unwrap();
}
