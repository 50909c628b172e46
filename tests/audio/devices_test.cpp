// Run once per OpenAL driver setting (it is read once per process); the ctest
// entry names the setting in ALSOFT_DRIVERS.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/devices.hpp"

using vd26::audio::outputDevices;
using vd26::audio::splitDeviceList;
using Names = std::vector<std::string>;

TEST(OutputDevices, SplitsOpenAlsList)
{
    EXPECT_EQ(splitDeviceList(nullptr), Names{});
    EXPECT_EQ(splitDeviceList(""), Names{});
    EXPECT_EQ(splitDeviceList("Speakers\0USB Headset\0"), (Names{"Speakers", "USB Headset"}));
}

TEST(OutputDevices, ListWhatTheDriverOffers)
{
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    const std::string setting = drivers ? drivers : "";
    if (setting == "null")
        EXPECT_EQ(outputDevices(), Names{"No Output"});
    else if (setting == "none")
        EXPECT_EQ(outputDevices(), Names{});
    else
        GTEST_SKIP() << "ALSOFT_DRIVERS is neither null nor none";
}
