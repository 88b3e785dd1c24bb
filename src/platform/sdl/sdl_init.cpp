// Placeholder translation unit until the SDL backend lands.
namespace platform::sdl {
int backend_version() { return 1; }
}  // namespace platform::sdl
