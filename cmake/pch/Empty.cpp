// Compiles the shared precompiled headers (cmake/Pch.cmake).
