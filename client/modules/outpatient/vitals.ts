// The console's vitals form: typed text in, the readings recordVitalsAction takes out.

export interface VitalsForm {
  bloodPressure: string;
  pulseRate: string;
  spo2: string;
  temperature: string;
  weight: string;
}

export interface VitalsReadings {
  systolicBp?: number;
  diastolicBp?: number;
  pulseRate?: number;
  temperatureC?: number;
  spo2Pct?: number;
  weightKg?: number;
}

export const INITIAL_VITALS: VitalsForm = {
  bloodPressure: "120/80",
  pulseRate: "76",
  spo2: "98",
  temperature: "98.4",
  weight: "70",
};

// Unreadable values and zero mean "not measured".
const present = (n: number): number | undefined => (Number.isNaN(n) || n === 0 ? undefined : n);
const whole = (text: string | undefined) => present(Number.parseInt(text ?? "", 10));
const decimal = (text: string | undefined) => present(Number.parseFloat(text ?? ""));

// No one has a body temperature above 50 °C, so such a reading was taken in Fahrenheit.
export function toCelsius(reading: number): number {
  return reading > 50 ? Math.round(((reading - 32) * 5) / 9 * 10) / 10 : reading;
}

export function parseVitals(form: VitalsForm): VitalsReadings {
  const [systolic, diastolic] = form.bloodPressure.split("/");
  const temperature = decimal(form.temperature);
  const readings: VitalsReadings = {
    systolicBp: whole(systolic),
    diastolicBp: whole(diastolic),
    pulseRate: whole(form.pulseRate),
    temperatureC: temperature === undefined ? undefined : toCelsius(temperature),
    spo2Pct: whole(form.spo2),
    weightKg: decimal(form.weight),
  };
  return Object.fromEntries(Object.entries(readings).filter(([, v]) => v !== undefined)) as VitalsReadings;
}
