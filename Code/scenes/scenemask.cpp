#include "scenes/scenemask.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <mutex>

#include <fftw3.h>

#include "scenes/seededrandom.h"

namespace glancework::scenes {

namespace {

// FFTW's planner is not thread-safe (only fftwf_execute is): every plan is made and destroyed
// under this lock, since masks are made on workers.
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

struct FreeWithFftw {
    void operator()(void* memory) const { fftwf_free(memory); }
};
using RealBuffer = std::unique_ptr<float[], FreeWithFftw>;
using ComplexBuffer = std::unique_ptr<fftwf_complex[], FreeWithFftw>;

class Plan {
public:
    explicit Plan(fftwf_plan plan) : plan_(plan) {}
    ~Plan()
    {
        const std::lock_guard lock(plannerLock());
        fftwf_destroy_plan(plan_);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;
    void run() const { fftwf_execute(plan_); }

private:
    fftwf_plan plan_;
};

QImage scramble(const QImage& scene, std::uint32_t seed)
{
    const int width = scene.width();
    const int height = scene.height();
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    // A real picture's spectrum is symmetric; FFTW keeps the half that says it all.
    const std::size_t frequencies = static_cast<std::size_t>(height) * (width / 2 + 1);
    RealBuffer plane(fftwf_alloc_real(pixels));
    ComplexBuffer spectrum(fftwf_alloc_complex(frequencies));
    ComplexBuffer turn(fftwf_alloc_complex(frequencies));
    if (!plane || !spectrum || !turn)
        throw std::bad_alloc();
    std::unique_ptr<Plan> forward, backward;
    {
        const std::lock_guard lock(plannerLock());
        // Estimated plans: measuring would cost more than the transforms and make results vary.
        forward = std::make_unique<Plan>(fftwf_plan_dft_r2c_2d(height, width, plane.get(), spectrum.get(), FFTW_ESTIMATE));
        backward = std::make_unique<Plan>(fftwf_plan_dft_c2r_2d(height, width, spectrum.get(), plane.get(), FFTW_ESTIMATE));
    }

    // The random phase is that of white noise: the spectrum of a real picture, so that turning
    // each frequency by it leaves every channel real.
    SeededRandom random(seed);
    for (std::size_t i = 0; i < pixels; ++i)
        plane[i] = static_cast<float>(random.unit() - 0.5);
    forward->run();
    for (std::size_t k = 0; k < frequencies; ++k) {
        const std::complex<float> noise(spectrum[k][0], spectrum[k][1]);
        const float size = std::abs(noise);
        const std::complex<float> unit = size > 0 ? noise / size : std::complex<float>(1, 0);
        turn[k][0] = unit.real();
        turn[k][1] = unit.imag();
    }
    // The mean stays.
    turn[0][0] = 1;
    turn[0][1] = 0;

    QImage mask(width, height, QImage::Format_RGB32);
    const float normal = 1.0f / static_cast<float>(pixels);
    for (const int shift : {16, 8, 0}) {
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(scene.constScanLine(y));
            float* row = plane.get() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                row[x] = static_cast<float>((line[x] >> shift) & 0xFF);
        }
        forward->run();
        for (std::size_t k = 0; k < frequencies; ++k) {
            const float re = spectrum[k][0] * turn[k][0] - spectrum[k][1] * turn[k][1];
            const float im = spectrum[k][0] * turn[k][1] + spectrum[k][1] * turn[k][0];
            spectrum[k][0] = re;
            spectrum[k][1] = im;
        }
        backward->run();
        const QRgb keep = ~(0xFFu << shift);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
            const float* row = plane.get() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                const auto value = static_cast<QRgb>(std::clamp(std::lround(row[x] * normal), 0L, 255L));
                line[x] = (shift == 16 ? 0xFF000000u : line[x] & keep) | (value << shift);
            }
        }
    }
    return mask;
}

// The smallest length from `length` up whose only prime factors are 2, 3, 5 and 7, which FFTW
// transforms fastest: a box of prime sides takes several times as long (a 2879 x 2159 mask 2.3 s
// against 0.65 s at 2880 x 2160).
int fastLength(int length)
{
    for (int candidate = std::max(1, length);; ++candidate) {
        int rest = candidate;
        for (const int prime : {2, 3, 5, 7}) {
            while (rest % prime == 0)
                rest /= prime;
        }
        if (rest == 1)
            return candidate;
    }
}

} // namespace

QImage phaseScrambled(const QImage& scene, std::uint32_t seed, QSize working)
{
    const QImage rgb = scene.convertToFormat(QImage::Format_RGB32);
    const QSize wanted = working.isEmpty() ? rgb.size() : working.boundedTo(rgb.size());
    // A length FFTW is slow at is stretched by a few pixels at most: nothing a mask shows.
    const QSize fast(fastLength(wanted.width()), fastLength(wanted.height()));
    if (fast == rgb.size())
        return scramble(rgb, seed);
    const QImage resized = rgb.scaled(fast, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scramble(resized, seed).scaled(rgb.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

Rgb meanGrey(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        double row = 0;
        for (int x = 0; x < rgb.width(); ++x)
            row += 0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]);
        sum += row;
    }
    const double pixels = std::max<double>(1, static_cast<double>(rgb.width()) * rgb.height());
    const auto grey = static_cast<std::uint8_t>(std::clamp(std::lround(sum / pixels), 0L, 255L));
    return {grey, grey, grey};
}

} // namespace glancework::scenes
