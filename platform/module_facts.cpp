#include "platform/module_facts.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <memory>
#include <ostream>

namespace ostrel {

namespace {

// The start time of every order, found by seeking there as the player's start at an order does.
// The library answers with the time of its first visit, and zero for an order it never reaches: a
// zero is only taken for the song's first order, the one playing starts with.
void readOrders(openmpt::module& module, ModuleFacts& facts) {
    const std::int32_t count = module.get_num_orders();
    const std::int32_t patterns = module.get_num_patterns();
    bool first = true;
    for (std::int32_t order = 0; order < count; ++order) {
        ModuleOrder entry;
        const std::int32_t pattern = module.get_order_pattern(order);
        if (pattern >= 0 && pattern < patterns) {
            entry.pattern = pattern;
            entry.rows = module.get_pattern_num_rows(pattern);
            const double seconds = module.set_position_order_row(order, 0);
            if (seconds > 0.0 || first)
                entry.startSeconds = seconds;
            first = false;
        }
        facts.orders.push_back(entry);
    }
}

} // namespace

bool readModuleFacts(std::span<const std::uint8_t> bytes, ModuleFacts& facts) {
    if (bytes.empty())
        return false;
    // Loader warnings about odd files are the player's business, not the reader's output.
    std::ostream silentLog(nullptr);
    try {
        if (openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, bytes.data(), bytes.size(),
                                       bytes.size()) != openmpt::probe_file_header_result_success)
            return false;
        openmpt::module module(bytes.data(), bytes.size(), silentLog);
        ModuleFacts result;
        result.title = module.get_metadata("title");
        result.format = module.get_metadata("type_long");
        result.formatTag = module.get_metadata("type");
        result.speed = module.get_current_speed();
        result.tempo = module.get_current_tempo();
        result.channels = module.get_num_channels();
        result.lengthSeconds = module.get_duration_seconds();
        readOrders(module, result);
        facts = std::move(result);
        return true;
    } catch (...) {
        // The library reports a rejected file, and running out of memory, by throwing.
        return false;
    }
}

bool isModuleFileName(std::string_view name) {
    static constexpr std::string_view kExtensions[] = {"it", "xm", "s3m", "mod", "mptm"};
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = name.substr(dot + 1);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::string_view known : kExtensions)
        if (std::ranges::equal(extension, known, [&](char a, char b) { return lower(a) == b; }))
            return true;
    return false;
}

} // namespace ostrel
