// The plain program bazaar-sim's start-up is measured against: prints one line and exits.
#include <iostream>

int main() {
  std::cout << "hello, world\n";
  return 0;
}
