// placeholder
namespace lumtrex {}
