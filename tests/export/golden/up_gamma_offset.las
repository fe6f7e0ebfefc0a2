#Written by Marvolentis s.a. V:1.0
~VERSION INFORMATION
#------------------------------------------------------------------------------
 VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP. NO  : ONE LINE PER DEPTH STEP
~WELL INFORMATION
#MNEM.UNIT         DATA                                DESCRIPTION 
#------------------------------------------------------------------------------
 STRT.M           10.55                            :   START DEPTH
 STOP.M            9.85                            :   STOP DEPTH
 STEP.M           -0.10                            :   STEP VALUE
 NULL.         -999.250                            :   NULL VALUE
 COMP.    Borehole Surveys Ltd                     :   COMPANY NAME
 WELL.    BH-07                                    :   WELL NAME
 FLD.     North % Field                            :   FIELD NAME
 LOC.     N/A                                      :   LOCATION
 CTRY.    Utopia                                   :   COUNTRY
 CNTY.    N/A                                      :   COUNTY
 STAT.    N/A                                      :   STATE
 SRVC.    Gamma Logging                            :   SERVICE COMPANY NAME
 DATE.    03 March 2024                            :   DATE
 UWI.     UWI-0042                                 :   UNIQUE WELL IDENTIFIER
 API.     UWI-0042                                 :   API REFERENCE NUMBER
~OTHER INFORMATION SECTION
#------------------------------------------------------------------------------
     Notes: The log is recorded in Up Mode.
#------------------------------------------------------------------------------
~CURVE INFORMATION
#MNEM.UNIT         API CODE              CURVE DESCRIPTION
#------------------------------------------------------------------------------
 DEPTH     .M                                 :  Depth        
 SPEED     .M/Min                             :  Logging speed
 GAMMA     .CPS                               :  Natural gamma
 TEMP      .°C                                :  Sonde temperature
 WIN1	   .CPS                               :  Gamma window 1 
#------------------------------------------------------------------------------
~A  DEPTH     SPEED     GAMMA      TEMP     WIN1
    10.55     12.34   -999.25   -999.25   -999.25
    10.45     12.35   -999.25   -999.25   -999.25
    10.35     12.36    100.00     20.00    250.00
    10.25     12.37    101.00     20.00    500.00
    10.15     12.38    102.00     20.00    750.00
    10.05     12.39    103.00     20.00   1000.00
     9.95   -999.25    104.00     20.00   1250.00
     9.85   -999.25    105.00     20.00   1500.00