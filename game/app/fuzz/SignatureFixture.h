#pragma once
// A message signed with a 1024-bit key (made with the openssl command line tool),
// shared by the signature fuzz targets so that mutations start from a valid check.
#include <string>

namespace vexel::fuzz {

inline constexpr const char* kMessage = "vexel signed answer";
inline constexpr const char* kSignature =
    "xzCgofHgd16Duu09+OGrDU9quOE+K0ZAPx3K556V3M9dt5ZAZlTbnkDVLTn17zywu5eDEJFxCXSW5aK74UXz8EoeYg8Tra7OrzTwIr0fLcru4xOPS1"
    "SeU+aqYAJB2Z+puUVsiJq2j+ppT1FdkQ4Xn45XjUDwZPd26+pKPSEPHno=";
inline constexpr const char* kModulus =
    "2oecmpWVj6SkmrL6TMRtapMZQlHvc9xlJ257jtiQCyxfilnaCNEYZ3FdxHI5LzQezgN+qndWsorIniwGx7ccLaga+AplnTbs6eQQMkvjuCbC0VAT"
    "vJeFtxGsSPTpGPcDGX7JamugCAJIgQKXLWP4GMePynvhIFOi0O2HdYus+uM=";

inline std::string KeyXml() {
  return std::string("<RSAKeyValue><Modulus>") + kModulus + "</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>";
}

}  // namespace vexel::fuzz
