fn main() {
    println!("noisy");
}
