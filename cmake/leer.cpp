// Placeholder translation unit for a library whose sources have not landed yet.
namespace { [[maybe_unused]] int leer = 0; }
