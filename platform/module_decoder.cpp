#include "platform/module_decoder.h"

#include <libopenmpt/libopenmpt.hpp>

namespace ostrel {

ModuleDecoder::ModuleDecoder() = default;
ModuleDecoder::~ModuleDecoder() = default;

std::unique_ptr<ModuleDecoder> ModuleDecoder::open(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return nullptr;
    std::unique_ptr<ModuleDecoder> decoder(new ModuleDecoder());
    try {
        // A module reserves over a megabyte before it reads a header, milliseconds for any junk; the
        // probe turns down bytes no format can start with without building one. It is given the
        // whole file, so wanting more data means the file cannot be a module either.
        if (openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, bytes.data(), bytes.size(),
                                       bytes.size()) != openmpt::probe_file_header_result_success)
            return nullptr;
        decoder->module_ = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), decoder->silentLog_);
    } catch (...) {
        // libopenmpt reports a rejected file (and running out of memory) by throwing.
        return nullptr;
    }
    return decoder;
}

void ModuleDecoder::setRepeat(bool forever) {
    module_->set_repeat_count(forever ? -1 : 0);
}

void ModuleDecoder::setPosition(int order, int row) {
    module_->set_position_order_row(order, row);
}

int ModuleDecoder::order() const {
    return module_->get_current_order();
}

int ModuleDecoder::row() const {
    return module_->get_current_row();
}

int ModuleDecoder::pattern() const {
    return module_->get_current_pattern();
}

bool ModuleDecoder::positionSeconds(double& seconds) const {
    try {
        seconds = module_->get_position_seconds();
        return true;
    } catch (...) {
        return false;
    }
}

bool ModuleDecoder::durationSeconds(double& seconds) const {
    try {
        seconds = module_->get_duration_seconds();
        return true;
    } catch (...) {
        return false;
    }
}

bool ModuleDecoder::seekSeconds(double seconds) {
    try {
        module_->set_position_seconds(seconds);
        return true;
    } catch (...) {
        return false;
    }
}

std::size_t ModuleDecoder::read(int sampleRate, std::size_t frames, float* out) {
    try {
        return module_->read_interleaved_stereo(sampleRate, frames, out);
    } catch (...) {
        return 0;
    }
}

} // namespace ostrel
