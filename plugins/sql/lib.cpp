#include "plugins/sql/lib.hpp"

namespace plugins::sql {

namespace {
class SqlPlugin : public platform::Plugin {
 public:
  std::string_view name() const override { return "sql"; }
  bool handle(platform::App&, std::string_view, const platform::Invoke&) override { return false; }
};
}  // namespace

std::unique_ptr<platform::Plugin> make_plugin() { return std::make_unique<SqlPlugin>(); }

}  // namespace plugins::sql
