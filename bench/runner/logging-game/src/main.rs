// A game that logs as Rust programs do: every line by itself with `writeln!`
// on a locked standard output, which writes each line with one system call
// into a pipe. Writes the megabytes KV_GAME_MB asks for (1 by default) of
// 64-byte lines; with KV_GAME_TIME_FILE, writes into it how long it ran
// itself, in seconds, which shows how long a reader held it back.
use std::io::Write;
use std::time::Instant;

const LINE_BYTES: usize = 64;

// Per ten lines three frame-rate readings (one coloured), five of other
// modules, two of the GPU layer; now and then a pipeline-library or
// memory-guard message, as a game's log has them.
fn game_line(i: u64, line: &mut String) {
    use std::fmt::Write as _;
    let stamp = i / 10;
    line.clear();
    let _ = match i % 10 {
        0 | 4 => write!(line, "[{:06}] INFO quastel_gpu::host: {}.{} fps, 16.6 ms/frame", stamp, 40 + i % 31, i % 10),
        7 => write!(line, "\x1B[32m[{:06}] quastel_gpu::host: 60.0 fps, 16.7 ms/frame\x1B[0m", stamp),
        2 => write!(line, "[{:06}] DEBUG quastel_gpu::device: submitted {} draws", stamp, i % 977),
        5 if i % 5000 == 5 => write!(line, "[{:06}] WARN memory guard: a compile is put off so_far={}", stamp, i % 7),
        5 if i % 3000 == 5 => write!(line, "[{:06}] INFO host pipeline library saved made={}", stamp, i % 400),
        5 => write!(line, "[{:06}] DEBUG quastel_gpu::host: pipeline {} ready", stamp, i),
        _ => write!(line, "[{:06}] INFO quastel_core::stream: chunk {} of sector {}", stamp, i % 4096, i % 64),
    };
    // Every line the same length, line feed included.
    line.truncate(LINE_BYTES - 1);
    while line.len() < LINE_BYTES - 1 {
        line.push(' ');
    }
}

fn main() {
    let start = Instant::now();
    let megabytes: u64 = std::env::var("KV_GAME_MB").ok().and_then(|text| text.parse().ok()).unwrap_or(1);
    let lines = megabytes * 1024 * 1024 / LINE_BYTES as u64;
    let stdout = std::io::stdout();
    let mut out = stdout.lock();
    let mut line = String::with_capacity(LINE_BYTES * 2);
    for i in 0..lines {
        game_line(i, &mut line);
        if writeln!(out, "{}", line).is_err() {
            std::process::exit(1);
        }
    }
    drop(out);
    if let Ok(file) = std::env::var("KV_GAME_TIME_FILE") {
        if std::fs::write(&file, format!("{}\n", start.elapsed().as_secs_f64())).is_err() {
            std::process::exit(1);
        }
    }
}
